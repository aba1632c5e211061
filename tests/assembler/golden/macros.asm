	.title	Macros
	.macro	ldw reg, val=0
	ld	\reg,#\val
	.endm
	.macro	fill n, b
	.ifb	\b
	.mexit
	.endif
	.rept	\n
	.db	\b
	.endr
	.endm
start:	ldw	hl, 1234h
	ldw	de
	fill	2, 0AAh
	.rept	2
1$:	djnz	1$
	.endr
	.irp	r, bc, xy
	push	\r
	.endr
	.incbin	"macros.bin"
	.ifnb	
	nop
	.endif
done:	ldw	bc, undef
