; data directives, text, reserves and alignment over three areas
	.module data
	.globl ext
	.area DATA
count == 3
first::	.byte 1, count, first
	.word first, ext+2, 0x1234
	.ascii "Hi\n"
	.asciz /\101\377/
	.blkb 2
	.even
second:	.db 0FFh
	.odd
	.dw second-first
	.area ABSA(ABS)
	.org 0x100
	.byte 'A'
	.word "BC
	.area _CODE
	.word second
	. = . + 1
	.blkw 1
	db 7
