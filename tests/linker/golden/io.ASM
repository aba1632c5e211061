; Golden link example, module 2 of 2: output, the end, a paged table.
	.module io
	.globl shared
	.area _CODE
putc::	out (0x10),a
	ret
done::	ld a,(shared)
	halt
	.area TABLE(PAG)
table::	.byte 1,2,3
	.byte table
entries == 3
	.area SHARED(OVR)
	.blkb 4
