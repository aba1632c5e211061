; io: console output on port 1, linked into every chain program.
	.module io
	.area _CODE
; putc: the character in a.
putc::	out (1),a
	ret
; puts: the zero-terminated text at hl.
puts::	ld a,(hl)
	inc hl
	or a
	ret z
	call putc
	jr puts
; puthex: a as two hexadecimal digits.
puthex::
	push af
	rrca
	rrca
	rrca
	rrca
	call nibble
	pop af
nibble:	and #0Fh
	add a,#90h
	daa
	adc a,#40h
	daa
	jr putc
