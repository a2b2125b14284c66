// What a page may include of the data: with REFUSED_HEADER naming a header of the data access, the file is compiled
// as a page of the job pages would be, and must be refused with the rule; without it, it compiles.

#if defined(REFUSED_HEADER)
#include REFUSED_HEADER
#else
#include "operations/job_apps_op.hpp"
#include "records/job_application.hpp"
#endif
