; Example, first of two source files assembled as one data-only module:
;	talbrin -o tables strings
; Lookup tables, a message table with an external reference, and a vector
; pair at a fixed address in an absolute area.
	.module tables
	.include "defs.inc"
	.globl putmsg, msgtab
	.area TABLES
squares::
	.byte 0, 1, 4, 9, 16, 25
	.if FULL
	.byte 36, 49
	.else
	.byte 0
	.endif
msgtab:	.word hello, bye, putmsg+3
	.area VECTORS(ABS)
	.org VECBASE
	.word putmsg, squares
