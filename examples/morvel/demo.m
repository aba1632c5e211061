// demo.m: a small structured-assembly program that uses every statement
// kind of morvel. Translate it with: morvel -S demo.m
#org	100h
.area	_CODE
/* data names in column one keep their place */
count	ds	1
table	db	1,2,3
{*
; a raw block: these lines are copied as they stand
*}
main::
	ld sp,0FFFFh
	count = 10
	count = count + 1
	count -= 2
	hl++
	de--
	a +< b
	a -< c
	a &= 0Fh
	a |= 80h
	a ^= $ff
	a <<= 1
	a >>= 1
	ax = ax * bx
	ax = ax / cx
	(hl) = a
	print()
	if (z) {
		inc a
	} else {
		dec a
	}
	if (a == 5) goto done
	while (b != 0) {
		dec b
		if (cy) break;
	}
	for (b = 10; nz; b--) {
		inc hl
	}
	do {
		inc hl
	} while (--b);
	switch (a) {
	case 1:
		ld b,1
		break;
	case 2:
		ld b,2
		break;
	default:
		ld b,0
	}
	if (a .ge. 10) {
		nop;
	}
	if (!--c) return;
	goto main
done:
	return
// a function: its name in column one, then ()
print() {
	if ({ bit 3,a; } nz) {
		call putc
	}
	ret;
}
