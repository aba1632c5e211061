; loopa: a djnz loop whose body lies in loopb; the exit is a jr to this
; module's TAIL area.
	.module loopa
	.globl step, puthex
	.area _CODE
start::	ld b,#4
	ld c,#0
	jr step			; forward into loopb, at its first instruction
back::	djnz step+1		; into loopb, behind its first instruction
	jr done			; to this module's TAIL, after the other parts
	.area TAIL
done:	ld a,c
	call puthex
	halt
