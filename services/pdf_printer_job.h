// The printer destination pdf:DIR (QXPRINTER_LPT1=pdf:/srv/checks): every printer job
// becomes a new PDF in DIR, drawn as the printer would print it (printout/): its lines
// in a monospaced font at the printer's pitch, its pages ended by the job's page
// length and by form feeds, the mode strings of its printer's language honoured
// (printers 0 to 3 speak PCL, 4 to 7 ESC/P, as the kit defines them).
//
// A job is named by its start, console, device and a counter of the station's jobs:
// DIR/20260315-142501-c03-LPT1-1.pdf. While it prints, its bytes go to the job file
// DIR/<name>.PRN, each write straight to the disk as a printer's would (a write that
// fails comes back to the program at once), and a worker draws the PDF from that file
// alongside. When the job ends the PDF is written whole under its name, which is never
// an existing file's, and the job file is removed. A PDF that cannot be made leaves
// its job file behind, so that what was printed is never lost; a job that printed
// nothing leaves nothing.
#ifndef QX_SERVICES_PDF_PRINTER_JOB_H_
#define QX_SERVICES_PDF_PRINTER_JOB_H_

#include <cstdint>

#include "printout/draw_outcome.h"

namespace qx {

// Makes the job file of a new job of `device` (printer number `printer`) in `dir`;
// its descriptor for the writes, or -errno.
int open_pdf_job(const char* dir, const char* device, int16_t printer);

// Starts the drawing of the open job, whose pages are `page_length` lines (0: not
// known, 66). Called before the job's first write; nothing when it runs already.
DrawOutcome start_pdf_drawing(int16_t page_length);

// The PDF of the job opened last by this process ("" before the first): where a
// report's output went.
const char* last_pdf_job();

// The job file's descriptor `fd` has been written for the last time: it is closed,
// and the PDF finished and named.
DrawOutcome finish_pdf_job(int fd);

}  // namespace qx

#endif  // QX_SERVICES_PDF_PRINTER_JOB_H_
