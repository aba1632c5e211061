; include files
	.include "part.ASM"
	.include /part.ASM/
	.include "missing.ASM"
	ld	a,(partval)
	.hd64
	mlt	bc
	in0	a,(0x20)
	out0	(0x21),b
	tst	a
	tstio	0x55
	slp
	otimr
