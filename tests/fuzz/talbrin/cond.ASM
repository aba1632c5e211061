; conditional assembly
flag = 1
	.if	flag
	nop
	.if	0
	halt
	.else
	.if	1
	scf
	.endif
	ccf
	.endif
	.else
	di
	.endif
	.if	flag-1
	.byte	1
	.else
	.byte	2
	.else
	.endif
	.endif
	.if
