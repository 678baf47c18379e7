// The stand-in in-process recognizer registered as "SAPI.SpInprocRecognizer" in the test
// prefix. Every 50 ms (a timer of the thread that made its context, served by that
// thread's message loop) it looks for the file TROVA_TEST_RECO_PHRASE names: the phrase
// in it is taken (the file deleted) and raised as a Recognition event when the active
// grammar allows it: dictation any phrase, the word grammar one of its words.
#pragma once

#include <oaidl.h>

namespace speechdouble {

IDispatch* NewFakeRecognizer();  // one reference

}  // namespace speechdouble
