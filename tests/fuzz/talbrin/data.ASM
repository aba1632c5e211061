; data directives, radix and expressions
	.area	DATA(ABS,OVR)
	.org	0x8000
msg:	.ascii	"Hello\n\t\0"
	.asciz	/slash delimited/
	.radix	x
	.db	10, 7F, 0FFh
	.radix	o
	.dw	777, 10
	.radix
	.dw	1+2*3, (1+2)*3, 10/3, 10%3, 1<<4, 0x100>>4, 5^3, 6&3, 4|1
	.dw	7/0, 7%0, .-msg, '\n, '\177
	.ds	4
	.area	_CODE
	.area	DATA
	.area	TEXT(REL,CON,PAG)
here:	.word	here-msg
	.byte	300, -129
