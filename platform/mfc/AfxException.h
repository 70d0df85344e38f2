// The framework's handler for exceptions raised in message handlers: the exception's text goes to
// the message sink as a message box, and the message loop goes on.
#pragma once

class CException;

void AfxReportHandlerException(const CException& e);
