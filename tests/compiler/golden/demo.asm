
	org	100h
	.area	_CODE
count	ds	1
table	db	1,2,3
; a raw block: these lines are copied as they stand
	public	main
main:
	ld	sp,0FFFFh
	ld	count,10
	add	count,1
	sub	count,2
	inc	hl
	dec	de
	adc	a,b
	sbc	a,c
	and	a,0Fh
	or	a,80h
	xor	a,0ffh
	shl	a,1
	shr	a,1
	mul	bx
	div	cx
	ld	(hl),a
	call	print
	jp	nz,	__el000
	inc	a
	jp	__fi000
__el000:
	dec	a
__fi000:
	cp	a,5
	jp	z,	done
__wh001:
	cp	b,0
	jp	z,	__ew001
	dec	b
	jp	c,	__ew001
	jp	__wh001
__ew001:
	ld	b,10
__fo002:
	jp	z,	__of002
	inc	hl
	dec	b
	jp	__fo002
__of002:
__do003:
	inc	hl
	dec	b
	jp	nz,	__do003
__od003:
__ca005:
	cp	a,1
	jnz	__ca006
	ld	b,1
	jp	__sw004
__ca006:
	cp	a,2
	jnz	__ca007
	ld	b,2
	jp	__sw004
__ca007:
	ld	b,0
__sw004:
	cp	a,10
	jl	__el008
	nop
__el008:
	dec	c
	jp	nz,	__el009
	ret
__el009:
	jp	main
done:
	ret
print:
	bit	3,a
	jp	z,	__el010
	call	putc
__el010:
	ret
	ret

