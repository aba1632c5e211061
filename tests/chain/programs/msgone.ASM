; msgone: one part of MSG.
	.module msgone
	.area MSG
one::	.ascii "one"
