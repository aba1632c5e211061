; board.ASM: the board's module of the monitor, linked to it by veslin:
;	talbrin -o board
;	veslin -i -s -m -a _CODE=100h -o monitor monitor.REL board.REL
; It supplies usrinit, which the monitor calls before its banner, and info,
; a small program to start with the monitor's G command.
	.module	board
	.globl	putstr, puthex16, crlf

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
