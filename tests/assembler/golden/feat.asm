	.title	Feature test
	.sbttl	Listing frame
; comment line
	.globl	ext
start::	ld	a,#1
	jp	start
	call	ext
	.byte	1,2,3,4,5,6,7,8,9
	.byte	1,2,3,4,5,6
	.db	1,2,3,4,5,6,7
	.word	start,ext+2
value	=	0x1234
here:
1$:
	jr	1$
	.blkb	10
	.if	0
	nop
	.else
	nop
	.endif
	ld	a,undef
Zed	==	2
st	=	here+3
$d	=	-1
_u	=	5
	.page
	.area	DATA
	jr	start
	.byte	here
	.include "inc.asm"
	.dw	0FFh
