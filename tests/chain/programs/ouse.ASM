; ouse: its part of COMMON starts at the same address as omain's and is
; larger; TAIL comes after the largest part.
	.module ouse
	.globl putc, puthex
	.area _CODE
show::	ld a,(cnt)
	call puthex
	ld hl,(sum)
	ld a,h
	call puthex
	ld a,l
	call puthex
	ld hl,#'Y'*256+'X'
	ld (extra),hl		; the two bytes beyond omain's part
	ld a,(extra+1)
	jp putc
	.area COMMON(OVR)
cnt:	.blkb 1
sum:	.blkw 1
extra:	.blkw 1
	.area TAIL
after::	.byte 'Z'
