	ld	a,
	ld	(hl),(hl)
	jp	(ix+1)
	bogus	1,2
start:	nop
start:	nop
.:	nop
	. = 0x100
	.org	0x200
2$	nop
	jr	3$
	ld	a,#undefined
	.module	one
	.module	two
	.area	X(WRONG)
	.byte	(1+2
	.word	"
	.ascii	"unterminated
	djnz	far
	.blkb	12345
far:	nop
	.endif
	.else
