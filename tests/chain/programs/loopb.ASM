; loopb: the loop body; jumps back into loopa.
	.module loopb
	.globl back
	.area _CODE
step::	inc c			; the first pass only
	inc c
	jr back
