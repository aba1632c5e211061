; ptab: a table in a paged area.
	.module ptab
tabLen == 4
	.area PTAB(PAG)
table::	.ascii "PAGE"
