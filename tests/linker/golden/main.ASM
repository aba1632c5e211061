; Golden link example, module 1 of 2: vectors, the main loop, a message.
	.module main
	.globl putc, table, entries, done
	.area VECT(ABS)
	.org 0x0000
	jp start
	.area _CODE
start::	ld sp,#0xFF00
	ld hl,#message
next:	ld a,(hl)
	or a
	jr z,tail
	call putc
	inc hl
	jr next
tail:	ld a,#entries
	ld hl,#table+1
	ld (shared),a
	jr done
	.area TEXT
message: .ascii "HI"
	.byte 0
	.area SHARED(OVR)
shared:: .blkb 2
