; vlib: the handlers named in vmain's vector table.
	.module vlib
	.globl putc
	.area _CODE
hello::	ld a,#'h'
	jp putc
bye::	nop			; the table points behind it
	ld a,#'b'
	rst 8
	ret
