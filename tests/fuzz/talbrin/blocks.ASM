; Block errors and limits, for the fuzzer.
	.endm
x:	.endr
	.macro
	.endm
	.macro	nop
	.endm
	.macro	m a b
	.endm
	.rept	(
	.endr
	.macro	r
	.db	1
	.endm
	r
	.mexit
	.rept	2
	.if	1
	.endm
	.incbin	"."
	.incbin	"none", 99
	.macro	open
	.rept	4
