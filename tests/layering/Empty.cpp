// The probe of the layering tests: each compiles it with a library's include folders and one header
// forced in that the library may not use.
