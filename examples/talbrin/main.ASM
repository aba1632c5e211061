; Example program entry: shows both messages through the external putmsg.
;	talbrin -o main
	.module main
	.globl putmsg, msgtab
	.area _CODE
start::	ld hl,(msgtab)
	call putmsg
	ld hl,(msgtab+2)
	call putmsg
1$:	jr 1$
