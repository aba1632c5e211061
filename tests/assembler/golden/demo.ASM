	.module demo
	.globl ext
start:: ld a,#1
	jp start
	call ext
