partval: .word	0x4242
	add	a,b
	adc	hl,de
	sbc	a,#3
	and	(hl)
	xor	a
	cp	-1(iy)
	inc	(hl)
	dec	ix
	rlc	2(ix)
	srl	a
