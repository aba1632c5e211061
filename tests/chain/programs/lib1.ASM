; lib1: data in the second part of DATA, and a pointer into it.
	.module lib1
count == 5
	.area DATA
greet::	.asciz "xlib "
	.asciz "+ "
ptr::	.word greet+1		; word to this module's DATA part plus 1
table::	.byte 10h, 21h, 32h, 43h
