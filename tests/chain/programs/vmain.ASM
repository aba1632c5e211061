; vmain: reset and restart vectors and a table of handler addresses in an
; absolute area; the code goes where veslin -a puts _CODE.
	.module vmain
	.globl putc, hello, bye
	.area VECTORS(ABS)
	.org 0
reset::	jp start
	.org 8
	jp putc			; rst 8: print the character in a
	.org 40h
vectab::
	.word hello, bye+1	; words to externals, in an absolute area
	.area _CODE
start::	ld a,#'['
	rst 8
	ld hl,(vectab)
	call jphl
	ld hl,(vectab+2)
	call jphl
	ld a,#']'
	rst 8
	halt
jphl:	jp (hl)
