; board.ASM: the board's module of the monitor, kept with table.ASM in the
; library libmon.a, from which veslin links what the monitor needs:
;	talbrin -o board
;	ar rc libmon.a board.REL table.REL
;	veslin -i -s -m -a _CODE=100h -o monitor monitor.REL -L . -l mon
; It supplies usrinit, which the monitor calls before its banner, and info,
; a small program to start with the monitor's G command; programs lists the
; programs of the board, so table.REL joins the link too.
	.module	board
	.globl	putstr, puthex16, crlf, squares

	.area	_CODE
usrinit::
	ld	hl,#hello
	jp	putstr		; returns to the monitor

; info: shows where the linker put this module's code and text; G's
; caller gets control back through the ret of puthex16.
info::	call	crlf
	ld	hl,#infoText
	call	putstr
	ld	hl,#info
	call	puthex16
	ld	hl,#atText
	call	putstr
	ld	hl,#hello
	jp	puthex16

	.area	DATA
hello:	.ascii	"Board: Z80, 64 KiB RAM, console on ports 08h/09h"
	.byte	0Dh, 0Ah, 0
infoText:
	.asciz	"board code at "
atText:	.asciz	", text at "
; programs: the start addresses of the board's programs, ended by 0.
programs::
	.word	info, squares, 0
