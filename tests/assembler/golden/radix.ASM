	.area ROM(ABS)
	.org 256
big == 256
	.byte 0x3E, 1
