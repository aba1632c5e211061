// conditions of every kind
	if (!z) {}
	if (a == 5) {} else { nop; }
	if (a != 5) {}
	if (a < 10) { inc a; }
	if (a >= 10) {}
	if (a > 10) {}
	if (a <= 10) {}
	if (a & 1) {}
	if (ax == 0) {}
	if (hl == 0) {}
	if ((ix+2) == table[bx]) {}
	if (a .ge. 10) {}
	if (a .GE. b) {}
	if (--b) {}
	if (!--b) {}
	if (--b >= 3) {}
	if ({ bit 3,a; } nz) {}
	if (a .xx. b) {}
	if (a = 5) {}
	if (q) break;
	if (1) goto done
	if (0) {}
done:
