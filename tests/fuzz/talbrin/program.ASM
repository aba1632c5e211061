	.title	Blink test ; with a comment
	.sbttl	Main loop
	.module	blink
	.globl	ext, count
start::	ld	a,#1
	ld	hl,#table
	ld	5(ix),a
	ld	b,-2(iy)
	ld	(buffer),hl
	ld	sp,0xFFFF
loop:	djnz	loop
	jr	nz,1$
	call	ext+4
1$:	jp	start
	ex	af,af'
	out	(0x10),a
	in	a,(c)
	ret	nc
	rst	0x38
	im	2
	bit	7,(hl)
	set	3,e
	res	0,1(ix)
	push	iy
	pop	af
	ldir
	halt
count	== 3
x = 5	nop
	. = . + 4
table:	.byte	1, 2, 'A, "BC, <start, >start, -1, ~0
	.word	start, ext, 0x1234, 0B0h, 0BFFFh, 0b101, 0d99, 017o
	.blkw	3
buffer:	.blkb	2
	.even
	.odd
	.page
