/* A library that is nothing but its version resource: installed copies of
   a versioned module for the version rule's tests. */
__declspec(dllexport) int fixture_value(void) { return 1; }
