; table.ASM: a module of the monitor written with macros and repeat blocks,
; kept beside board.ASM in the library libmon.a:
;	talbrin -los table
;	ar rc libmon.a board.REL table.REL
;	veslin -i -s -m -a _CODE=100h -o monitor monitor.REL -L . -l mon
; squares, a small program to start with the monitor's G command, prints a
; table of values and their squares in hexadecimal.
	.module	table
	.globl	putc, putstr, puthex8, crlf

; print text: writes a quoted text, kept in the DATA area beside its caller.
	.macro	print text
	.area	DATA
1$:	.asciz	\text
	.area	_CODE
	ld	hl,#1$
	call	putstr
	.endm

; putch c: writes the character c.
	.macro	putch c
	ld	a,#\c
	call	putc
	.endm

; row n, sep=' ': "n sep n*n" and a line end; n*n is worked out here.
	.macro	row n, sep=' '
	ld	a,#\n
	call	puthex8
	putch	\sep
	ld	a,#\n*\n
	call	puthex8
	jp	crlf
	.endm

	.area	_CODE
squares::
	call	crlf
	print	"n  n*n, in hexadecimal"
	call	crlf
	.rept	5
	putch	'-'
	.endr
	call	crlf
	.irp	v, 1, 2, 3, 8, 0Fh
	call	row\v
	.endr
	.irpc	c, ok
	putch	'\c'
	.endr
	jp	crlf		; returns to the monitor

; One subroutine per row of the table.
	.irp	v, 1, 2, 3, 8, 0Fh
row\v:	row	\v
	.endr
