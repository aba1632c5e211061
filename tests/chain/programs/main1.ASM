; main1: words and bytes against its own areas, against another module's
; symbols with offsets, and a byte against an absolute symbol.
	.module main1
	.globl greet, ptr, count, table, puts, putc, puthex
	.area _CODE
start::	ld hl,#hello		; word to this module's DATA part
	call puts
	ld hl,(ptr)		; a word that lib1 relocated against its own DATA part
	call puts
	ld hl,#greet+6		; word to an external plus 6
	call puts
	ld a,#count+2		; byte to an absolute external plus 2
	call puthex
	ld a,(table+3)		; word to an external plus 3, read through
	call puthex
	ld hl,#table+3
	ld a,#table+3		; byte to the same place: the word's low byte
	cp l
	ld a,#'='
	jr z,1$
	ld a,#'!'
1$:	call putc
	ld a,(hello+1)		; word to this module's DATA part plus 1
	call putc
	halt
	.area DATA
hello:	.asciz "main "
