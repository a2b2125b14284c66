#pragma once

// Every header of the databases and the data access includes this one first, so that a page which includes one is
// refused with the rule rather than with whatever header it happens to miss. The targets that may use the data
// access are built with ZELVORA_DATA_ACCESS: zelvora_dot, zelvora_dot_orm and what links them (the operations, the
// start-up, the benchmarks and the tests' support).
#ifndef ZELVORA_DATA_ACCESS
#error "Pages may not use the data access (dot/): a page includes records/ and operations/ (src/README.md)"
#endif
