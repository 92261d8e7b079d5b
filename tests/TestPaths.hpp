#pragma once
// Where the tests find the program and the tree. The program is built beside the test programs,
// and the build folder's scene link leads back to the tree, so no path of the machine that built
// them is compiled in (and a compile cache serves every clone alike).

// <the test program's folder>/bitcave
const char* BitcaveBinary();
// The tree the build folder's scene link points into.
const char* SourceDir();
