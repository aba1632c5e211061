; every relocation mode: byte, word and pc-relative, to an area and to a symbol
	.globl ext
	.area OTHER
far:	.byte 0
	.area _CODE
here:	.byte here+1, ext+1
	.word here, ext
	jr far
	jr ext
	jr here
