// The disc query for the disc in a drive: its TOC is read first.
#include "cdaudio/Cddb.h"

int CDDBQuery(HCDROM handle, CDDBQueryRecord* record)
{
    if (!record)
        return 0;
    CDToc toc{};
    if (handle == 0 || ReadTOC(handle, &toc) != 1)
        toc = CDToc{};  // describes no disc: nothing is asked, and the outcome says so
    return CDDBQueryToc(toc, record);
}
