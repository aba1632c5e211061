; Macros, repeat blocks and a binary include, for the fuzzer.
	.macro	ldw reg, val=0
	ld	\reg,#\val
	.endm
	.macro	txt msg, n
	.ascii	\msg
	.ifb	\n
	.mexit
	.endif
	.db	\n, ','
	.endm
	.macro	deep n
	.if	\n
	deep	\n-1
	.endif
1$:	djnz	1$
	.endm
	.macro	maker name
	.macro	\name a
	.dw	\a\()h
	.endm
	.endm
start:	ldw	hl, 1234h
	ldw	de
	txt	"Hi, you", 3
	txt	'(', (1+2)
	deep	3
	maker	word
	word	10
	.rept	3
2$:	jr	2$
	.endr
	.irp	r, bc, de, hl
	push	\r
	.endr
	.irpc	c, ab
	.db	'\c'
	.endr
	.incbin	"macros.ASM", 2, 5
