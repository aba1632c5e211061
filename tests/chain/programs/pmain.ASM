; pmain: reads ptab's page-aligned table by its page and an index, prints
; a byte reference to it, and where -a put DATA and the area after it.
	.module pmain
	.globl table, tabLen, putc, puthex
	.area _CODE
start::	ld a,#table+2		; byte to the table: its low byte plus 2
	call puthex
	ld hl,#table
	ld b,#tabLen
	ld c,#0
1$:	ld l,c			; the page from the word, the index as low byte
	ld a,(hl)
	call putc
	inc c
	djnz 1$
	ld a,#'@'
	call putc
	ld hl,#var		; in DATA, placed with -a
	call word
	ld hl,#last		; in LAST, which follows DATA
	call word
	halt
word:	ld a,h
	call puthex
	ld a,l
	jp puthex
	.area DATA
var:	.byte 1, 2, 3
	.area LAST
last:	.byte 0
