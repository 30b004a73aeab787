[playlist]
File=/a
garbage
File2=
