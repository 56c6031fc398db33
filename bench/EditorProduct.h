#pragma once
// The product an editor benchmark is built for: each program carries its own product's images, so
// QX_PAINT_OPALIN picks Opalin, else Korrin.
#if QX_PAINT_OPALIN
#include "OpalinEditor.h"
#include "OpalinProcessor.h"
using ProductProcessor = OpalinAudioProcessor;
using ProductEditor = OpalinAudioProcessorEditor;
#else
#include "KorrinEditor.h"
#include "KorrinProcessor.h"
using ProductProcessor = KorrinAudioProcessor;
using ProductEditor = KorrinAudioProcessorEditor;
#endif
#include "ui/Shell.h"
#include "ui/ShellLayout.h"
