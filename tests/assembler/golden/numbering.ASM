; symbols are numbered in chain order: the chains 0 to 63, each from its
; newest symbol; first the symbols without an area, then area by area
	.globl ZZ, a, ba, ab
	.word zz, A, ba, AB
lab::	.word lab
