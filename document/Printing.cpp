/*
 * Carries out the form's printer commands, each checking the printer before its dialog opens.
 */
#include "main_window/Unit1.h"

#include "document/PrintJob.h"
#include "document/PrintProgress.h"

#include <QPalette>

void TForm1::PrinterSetup1Click()
{
    doc::checkPrinterFree(plat::Printer());
    PrinterSetupDialog1.Execute();
}

void TForm1::Print1Click()
{
    doc::checkPrinterFree(plat::Printer());
    if (!PrintDialog1.Execute())
        return;
    doc::EditorSource lines(memo1);
    doc::PrintJob job(plat::Printer(), lines, memo1->Font(), palette().color(QPalette::WindowText));
    // Connected before run() so it hears the first signals, and declared after the job so it is
    // destroyed before it.
    doc::PrintProgress progress(job, this);
    job.run();
}
