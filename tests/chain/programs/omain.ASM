; omain: fills the overlaid area COMMON, which ouse reads under other names.
	.module omain
	.globl show, after, putc
	.area _CODE
start::	ld hl,#1234h
	ld (total),hl		; word to this module's COMMON part
	call show
	ld a,(after)		; behind COMMON, which ouse's larger part sizes
	call putc
	halt
	.area COMMON(OVR)
count:	.byte 3			; loaded: ouse's part reserves this byte only
total:	.blkw 1
