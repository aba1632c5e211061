; monitor.ASM: a small serial monitor for a Z80 or HD64180 board.
;
; It talks over a polled UART at ports 08h/09h (or, after "hw", over the
; HD64180's own ASCI channel 0) and understands one-letter commands:
;   D addr [count]     dump memory, 16 bytes a row with their characters
;   M addr b1 b2 ...   store bytes
;   F addr count byte  fill memory
;   C addr count       8-bit sum of a block
;   S addr count byte  search a block for a byte
;   G addr             call a program; it returns to the monitor with ret
;   I port             read a port        O port byte   write a port
;   T                  show the timer ticks counted by the mode 1 interrupt
;   H                  this list
; Numbers are hexadecimal. The user hook usrinit is linked in from elsewhere.

	.module	monitor
	.title	Serial monitor for the Z80 and HD64180
	.globl	usrinit
	.globl	putc, getc, putstr, puthex8, puthex16, crlf

	.include "uart.inc"	; the UART's ports and status bits
cr		=	0Dh
lf		=	0Ah
bs		=	08h
stackTop	=	0FF00h
lineMax		=	40		; characters of a command line

; ---- restart and interrupt vectors -----------------------------------
	.area	VECTORS(ABS)
	.org	0
	di
	jp	start
	.org	8		; rst 8: print the character in a
	jp	putc
	.org	10h		; rst 10h: print the text at hl
	jp	putstr
	.org	38h		; mode 1 interrupt
	jp	tick
	.org	66h		; non-maskable interrupt: ignored
	retn

; ---- variables -----------------------------------------------------
	.area	DATA
vars:
ticks:	.word	0		; timer interrupts, low word
tickHi:	.word	0		; high word
echo:	.byte	1		; nonzero: echo typed characters
useAsci: .byte	0		; nonzero: console on the HD64180 ASCI
cmdStack: .word	0		; stack pointer while a command runs
lineBuf: .blkb	lineMax+1	; command line, zero-terminated

; ---- start and command loop ----------------------------------------
	.area	_CODE
start::	ld	sp,#stackTop
	im	1
	ld	iy,#vars	; iy addresses the variables throughout
	xor	a
	ld	ticks-vars(iy),a
	ld	ticks-vars+1(iy),a
	ld	hl,#0
	ld	(tickHi),hl
	ld	useAsci-vars(iy),a
	inc	a
	ld	echo-vars(iy),a
	call	usrinit
	ei
	ld	hl,#banner
	rst	10h

command:
	call	crlf
	ld	a,#'>'
	rst	8
	call	getLine
	ld	hl,#lineBuf
	call	skipBlanks
	or	a
	jr	z,command	; empty line
	call	upper
	inc	hl
	ld	c,a
	ld	de,#commands
1$:	ld	a,(de)
	or	a
	jr	z,2$		; end of table: unknown
	cp	c
	jr	z,3$
	inc	de
	inc	de
	inc	de
	jr	1$
2$:	ld	hl,#what
	rst	10h
	jr	command
3$:	inc	de		; the handler's address
	ex	de,hl
	ld	a,(hl)
	inc	hl
	ld	h,(hl)
	ld	l,a
	ex	de,hl		; de = handler, hl = the rest of the line
	ld	(cmdStack),sp	; badArg returns to the loop from any depth
	call	4$
	jr	command
4$:	push	de		; jump to the handler at de
	ret

; Each handler is entered with hl on the rest of the command line and
; returns with ret; a missing number bails out through badArg.
commands:
	.byte	'D'
	.word	dump
	.byte	'M'
	.word	modify
	.byte	'F'
	.word	fill
	.byte	'C'
	.word	checksum
	.byte	'S'
	.word	search
	.byte	'G'
	.word	go
	.byte	'I'
	.word	portIn
	.byte	'O'
	.word	portOut
	.byte	'T'
	.word	showTicks
	.byte	'H'
	.word	help
	.byte	0

; ---- console ---------------------------------------------------------
; getc: waits for a character and returns it in a.
getc:	ld	a,useAsci-vars(iy)
	or	a
	jp	nz,asciGet
1$:	in	a,(uartStat)
	bit	rxReady,a
	jr	z,1$
	in	a,(uartData)
	and	#7Fh
	ret

; putc: sends the character in a; all registers kept.
putc:	push	af
	ld	a,useAsci-vars(iy)
	or	a
	jr	nz,2$
1$:	in	a,(uartStat)
	bit	txReady,a
	jr	z,1$
	pop	af
	out	(uartData),a
	ret
2$:	pop	af
	jp	asciPut

; putstr: sends the zero-terminated text at hl; hl ends behind the zero.
putstr:	ld	a,(hl)
	inc	hl
	or	a
	ret	z
	call	putc
	jr	putstr

crlf:	ld	a,#cr
	call	putc
	ld	a,#lf
	jr	putc

space:	ld	a,#' '
	jr	putc

; puthex16: hl as four hexadecimal digits.
puthex16:
	ld	a,h
	call	puthex8
	ld	a,l
; puthex8: a as two hexadecimal digits.
puthex8:
	push	af
	rrca
	rrca
	rrca
	rrca
	call	nibble
	pop	af
nibble:	and	#0Fh
	add	a,#90h		; the classic daa trick: 0-9 and A-F
	daa
	adc	a,#40h
	daa
	jr	putc

; getLine: reads a line into lineBuf, with backspace, up to lineMax characters.
getLine:
	ld	hl,#lineBuf
	ld	b,#0
1$:	call	getc
	cp	#cr
	jr	z,3$
	cp	#bs
	jr	z,2$
	cp	#' '
	jr	c,1$		; other control characters are dropped
	ld	c,a
	ld	a,b
	cp	#lineMax
	jr	nc,1$		; line full
	ld	a,c
	ld	(hl),a
	inc	hl
	inc	b
	bit	0,echo-vars(iy)
	call	nz,putc
	jr	1$
2$:	ld	a,b		; backspace: forget the last character
	or	a
	jr	z,1$
	dec	hl
	dec	b
	ld	a,#bs
	call	putc
	call	space
	ld	a,#bs
	call	putc
	jr	1$
3$:	ld	(hl),#0
	ret

; ---- parsing ---------------------------------------------------------
; skipBlanks: moves hl over blanks; returns the next character in a.
skipBlanks:
	ld	a,(hl)
	cp	#' '
	ret	nz
	inc	hl
	jr	skipBlanks

; upper: a in upper case.
upper:	cp	#'a'
	ret	c
	cp	#'z'+1
	ret	nc
	sub	#20h
	ret

; getHex: reads a hexadecimal number at hl into de. Carry set when there
; is none.
getHex:	call	skipBlanks
	ld	de,#0
	call	hexDigit
	ret	c		; not even one digit
1$:	ex	de,hl		; de = de * 16 + digit
	add	hl,hl
	add	hl,hl
	add	hl,hl
	add	hl,hl
	or	l
	ld	l,a
	ex	de,hl
	inc	hl
	call	hexDigit
	jr	nc,1$
	or	a		; clear carry: a number was read
	ret

; hexDigit: the value of the digit at hl in a; carry set if it is none.
hexDigit:
	ld	a,(hl)
	call	upper
	sub	#'0'
	ret	c
	cp	#10
	ccf
	ret	nc
	sub	#'A'-'0'
	ret	c
	cp	#6
	ccf
	ret	c
	add	a,#10
	ret

; needHex: like getHex, but a missing number abandons the command.
needHex:
	call	getHex
	ret	nc
badArg:	ld	sp,(cmdStack)	; drop whatever the handler had pushed
	ld	hl,#what
	call	putstr
	jp	command

; ---- commands ------------------------------------------------------
; D addr [count]: 16 bytes a row.
dump:	call	needHex
	push	de
	ld	de,#80h		; default count
	call	getHex
	ld	b,d
	ld	c,e
	pop	hl
1$:	call	crlf
	call	puthex16
	push	hl
	ld	e,#16
2$:	call	space
	ld	a,(hl)
	call	puthex8
	inc	hl
	dec	e
	jr	nz,2$
	call	space
	pop	hl
	ld	e,#16
3$:	ld	a,(hl)
	cp	#' '
	jr	c,4$
	cp	#7Fh
	jr	c,5$
4$:	ld	a,#'.'
5$:	call	putc
	cpi			; hl+1, bc-1, flag PO when bc reaches 0
	ret	po
	dec	e
	jr	nz,3$
	jr	1$

; M addr b1 b2 ...: store bytes.
modify:	call	needHex
	push	de
	pop	ix
1$:	call	getHex
	ret	c
	ld	0(ix),e
	inc	ix
	jr	1$

; F addr count byte: fill with ldir.
fill:	call	needHex
	push	de
	call	needHex
	push	de
	call	needHex
	pop	bc
	pop	hl
	ld	a,b
	or	c
	ret	z
	ld	(hl),e
	dec	bc
	ld	a,b
	or	c
	ret	z
	ld	d,h
	ld	e,l
	inc	de
	ldir
	ret

; C addr count: the sum of the bytes, and its two's complement.
checksum:
	call	needHex
	push	de
	call	needHex
	pop	hl
	ld	b,d
	ld	c,e
	xor	a
1$:	ld	d,a
	ld	a,b
	or	c
	ld	a,d
	jr	z,2$
	add	a,(hl)
	inc	hl
	dec	bc
	jr	1$
2$:	push	af
	call	crlf
	pop	af
	push	af
	call	puthex8
	call	space
	pop	af
	neg
	jp	puthex8

; S addr count byte: the address of the first match.
search:	call	needHex
	push	de
	call	needHex
	push	de
	call	needHex
	ld	a,e
	pop	bc
	pop	hl
	cpir
	jr	nz,1$
	dec	hl
	call	crlf
	jp	puthex16
1$:	ld	hl,#none
	jp	putstr

; G addr: call the program with the monitor's registers.
go:	call	needHex
	ex	de,hl
	jp	(hl)

; I port: read and show a port.
portIn:	call	needHex
	ld	c,e
	in	a,(c)
	push	af
	call	crlf
	pop	af
	jp	puthex8

; O port byte: write a port.
portOut:
	call	needHex
	push	de
	call	needHex
	ld	a,e
	pop	bc
	out	(c),a
	ret

; T: the 32-bit tick count.
showTicks:
	call	crlf
	ld	hl,(tickHi)
	call	puthex16
	ld	l,ticks-vars(iy)
	ld	h,ticks-vars+1(iy)
	jp	puthex16

help:	ld	hl,#helpText
	jp	putstr

; ---- mode 1 interrupt: count timer ticks ------------------------------
tick:	push	af
	push	hl
	ld	hl,(ticks)
	inc	hl
	ld	(ticks),hl
	ld	a,h
	or	l
	jr	nz,1$
	ld	hl,(tickHi)
	inc	hl
	ld	(tickHi),hl
1$:	pop	hl
	pop	af
	ei
	reti

; ---- texts -----------------------------------------------------------
banner:	.ascii	"Serial monitor 1.2"
	.byte	cr,lf,0
what:	.asciz	" ?"
none:	.asciz	" not found"
helpText:
	.ascii	/ D addr [n]  M addr b..  F addr n b  C addr n/
	.byte	cr,lf
	.ascii	/ S addr n b  G addr  I port  O port b  T  H/
	.byte	0

; ---- HD64180 ASCI channel 0 ------------------------------------------
	.hd64
cntla0	=	00h		; ASCI control register A, channel 0
cntlb0	=	02h		; control register B: baud rate
stat0	=	04h		; status
tdr0	=	06h		; transmit data
rdr0	=	08h		; receive data
rdrf	=	7		; stat0: receiver full
tdre	=	1		; stat0: transmitter empty

; asciInit: 8 data bits, no parity, receiver and transmitter on; then the
; console moves to the ASCI.
asciInit::
	ld	a,#64h
	out0	(cntla0),a
	ld	a,#01h
	out0	(cntlb0),a
	ld	a,#1
	ld	(useAsci),a
	ret

asciGet:
	in0	a,(stat0)
	bit	rdrf,a
	jr	z,asciGet
	in0	a,(rdr0)
	and	#7Fh
	ret

asciPut:
	push	af
1$:	tstio	#1 << tdre
	jr	z,1$
	pop	af
	out0	(tdr0),a
	ret

; mul8: hl = h * l with the HD64180 multiplier.
mul8::	mlt	hl
	ret

; sleep: waits for an interrupt in the low-power state.
sleep::	ei
	slp
	ret
