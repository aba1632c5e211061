; cmain: prints the whole MSG area, whose parts come from the modules in
; their command-line order, between this module's own two ends.
	.module cmain
	.globl puts, putc, one
	.area _CODE
start::	ld hl,#msgs		; the start of this module's MSG part
	call puts
	ld a,(one)		; the first character of msgone's text
	call putc
	halt
	.area MSG
msgs:	.ascii "<"
	.area MSGEND
	.asciz ">"
