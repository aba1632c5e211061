outer::
	while (b != 0) {
		dec b
		if (cy) break;
		while (1) { break; }
		while (0) nop;
	}
	for (b = 10; nz; b--) {
		for (c = 0; c < 5; c++) inc hl
	}
	for (; z; { ld a,b; inc c; }) nop
	do { inc hl; } while (--b);
	do { nop; } while (--cx);
	do { nop; } while (!--cx)
	switch (a) {
	case 1: ld b,1; break;
	case (2): ld b,2; break;
	default: ld b,0
	}
	switch (es:[bx]) { case 3: nop; }
	break;
	goto (hl)
	return
