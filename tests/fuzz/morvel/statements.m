#include "x.inc"
.area	_DATA
name	ds	2
{*
	raw text
*}
main::	ld a,$1F
	x = y
	x = x + 1
	x = x - z
	x = x & 1
	x = x | 2
	x = x ^ 3
	x = x * 4
	x = x / 5
	x = x % 6
	a <<= 2
	a >>= 1
	a +< b
	a -< c
	(hl) = 'a;b'
	table[bx] = 0x20
	es:[di] = ax
	func()
	a ++ ;
	++a
	== 1
	ld a,(b	/* unclosed
	comment */ nop
label: ld a,b ; inc c
// line comment
	ld a,"text
func() {
	ret;
}
