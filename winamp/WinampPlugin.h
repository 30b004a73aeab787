#ifndef ORVANE_WINAMP_PLUGIN_H
#define ORVANE_WINAMP_PLUGIN_H

/*
 * The Winamp 2 input and output plug-in records, as a Linux shared object uses them.
 *
 * An input plug-in is a shared object Plugins/in_<name>.so in the player's program folder. It
 * exports one C function, winampGetInModule2, which returns its In_Module record (or NULL when
 * it cannot work). The record belongs to the plug-in and lives as long as the object stays
 * loaded; the host writes hMainWindow, hDllInstance and outMod into it before calling Init, and
 * replaces the visualisation, DSP and SetInfo members by its own after Init.
 *
 * Members, their order and their meaning are those of the Winamp 2 interface. Where that
 * interface leans on Windows, this header gives the Linux form once:
 *
 *  - hMainWindow and the parent window given to Config, About and InfoBox are a WinampWindow:
 *    a host object with a postMessage function (the PostMessage of the interface) and a
 *    messageBox function (a modal box owned by that window). winampPostMessage may be called
 *    from any thread, including the plug-in's decoding thread; the message arrives on the
 *    host's user-interface thread, after every message posted before it to the same window.
 *    winampMessageBox may only be called from the thread that called Config, About or InfoBox.
 *  - hDllInstance is the handle dlopen returned for the plug-in.
 *  - The plug-in reports the end of its file by posting WINAMP_MSG_EOF (parameters 0, 0) to
 *    hMainWindow, once per Play, after its last Write.
 *  - There is one calling convention on Linux; members are plain C function pointers.
 *
 * Threads: the host calls every In_Module member on its user-interface thread. The plug-in
 * decodes on a thread of its own and calls outMod->Open, CanWrite, Write, Flush, IsPlaying,
 * GetOutputTime, GetWrittenTime and Close from there (Pause, SetVolume and SetPan from either).
 * Out_Module members are safe to call from that thread.
 *
 * Output format: Open takes 8 or 16 bits per sample, one or two channels; Write takes
 * interleaved little-endian PCM (8-bit unsigned, 16-bit signed). A Write must not be larger
 * than the last CanWrite answered; Write returns 0 when the block was taken, 1 when dropped.
 *
 * A minimal plug-in:
 *
 *     static In_Module mod;   // filled in winampGetInModule2
 *     WINAMP_EXPORT In_Module* winampGetInModule2(void) {
 *         mod.version = WINAMP_IN_VERSION; mod.description = "My decoder";
 *         mod.FileExtensions = "xyz\0My files (*.xyz)\0"; ...
 *         return &mod;
 *     }
 *     // decoding thread, at the end of the file:
 *     winampPostMessage(mod.hMainWindow, WINAMP_MSG_EOF, 0, 0);
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define WINAMP_IN_VERSION 0x100
#define WINAMP_OUT_VERSION 0x10
#define WINAMP_WM_USER 1024
/* Posted by an input plug-in to hMainWindow when its file has ended. */
#define WINAMP_MSG_EOF (WINAMP_WM_USER + 2)
/* The title buffer given to GetFileInfo holds this many bytes, the terminating NUL included. */
#define WINAMP_TITLE_LENGTH 256

#if defined(__GNUC__)
#define WINAMP_EXPORT __attribute__((visibility("default")))
#else
#define WINAMP_EXPORT
#endif

typedef struct WinampWindow WinampWindow;
struct WinampWindow {
    /* Queues a message for the window; returns 1 when queued. Any thread. */
    int (*postMessage)(WinampWindow* window, unsigned int message, intptr_t wParam, intptr_t lParam);
    /* A modal box with an OK button, owned by the window. User-interface thread only. */
    void (*messageBox)(WinampWindow* window, const char* text, const char* caption);
};

static inline int winampPostMessage(WinampWindow* window, unsigned int message, intptr_t wParam,
                                    intptr_t lParam)
{
    return window && window->postMessage ? window->postMessage(window, message, wParam, lParam) : 0;
}

static inline void winampMessageBox(WinampWindow* window, const char* text, const char* caption)
{
    if (window && window->messageBox)
        window->messageBox(window, text, caption);
}

typedef struct Out_Module {
    int version;              /* WINAMP_OUT_VERSION */
    const char* description;
    intptr_t id;
    WinampWindow* hMainWindow;
    void* hDllInstance;

    void (*Config)(WinampWindow* parent);
    void (*About)(WinampWindow* parent);
    void (*Init)(void);
    void (*Quit)(void);

    /* Returns the latency in ms (0 here), or a negative value when the output cannot open. */
    int (*Open)(int sampleRate, int channels, int bitsPerSample, int bufferLengthMs, int prebufferMs);
    void (*Close)(void);
    int (*Write)(char* buffer, int length);
    int (*CanWrite)(void);      /* bytes a Write may take now */
    int (*IsPlaying)(void);     /* non-zero while output is still sounding */
    int (*Pause)(int pause);    /* returns the previous pause state */
    void (*SetVolume)(int volume); /* 0..255 */
    void (*SetPan)(int pan);       /* -128..128 */
    void (*Flush)(int timeMs);  /* drops buffered output; playback resumes at timeMs */
    int (*GetOutputTime)(void); /* ms heard so far */
    int (*GetWrittenTime)(void);/* ms written so far */
} Out_Module;

typedef struct In_Module {
    int version;              /* WINAMP_IN_VERSION */
    const char* description;
    WinampWindow* hMainWindow;  /* written by the host */
    void* hDllInstance;         /* written by the host */
    /* Pairs of NUL-terminated texts, ended by an empty one: "mp3;mp2\0MPEG audio\0\0". */
    const char* FileExtensions;
    int is_seekable;
    int UsesOutputPlug;

    void (*Config)(WinampWindow* parent);
    void (*About)(WinampWindow* parent);
    void (*Init)(void);
    void (*Quit)(void);
    /* file NULL or "": the playing file. title gets at most WINAMP_TITLE_LENGTH bytes. */
    void (*GetFileInfo)(const char* file, char* title, int* lengthMs);
    int (*InfoBox)(const char* file, WinampWindow* parent);
    int (*IsOurFile)(const char* file);

    int (*Play)(const char* file);  /* 0 when playing started */
    void (*Pause)(void);
    void (*UnPause)(void);
    int (*IsPaused)(void);
    void (*Stop)(void);

    int (*GetLength)(void);
    int (*GetOutputTime)(void);
    void (*SetOutputTime)(int timeMs);
    void (*SetVolume)(int volume);
    void (*SetPan)(int pan);

    /* Visualisation and DSP hooks, supplied by the host after Init. */
    void (*SAVSAInit)(int maxLatencyMs, int sampleRate);
    void (*SAVSADeInit)(void);
    void (*SAAddPCMData)(void* pcm, int channels, int bitsPerSample, int timestamp);
    int (*SAGetMode)(void);
    int (*SAAdd)(void* data, int timestamp, int csa);
    void (*VSAAddPCMData)(void* pcm, int channels, int bitsPerSample, int timestamp);
    int (*VSAGetMode)(int* specChannels, int* waveChannels);
    int (*VSAAdd)(void* data, int timestamp);
    void (*VSASetInfo)(int sampleRate, int channels);
    int (*dsp_isactive)(void);
    int (*dsp_dosamples)(short* samples, int sampleCount, int bitsPerSample, int channels, int sampleRate);

    void (*EQSet)(int on, char data[10], int preamp);
    void (*SetInfo)(int bitrate, int sampleRate, int stereo, int synched);

    Out_Module* outMod;  /* written by the host */
} In_Module;

typedef In_Module* (*WinampGetInModule2)(void);
#define WINAMP_GET_IN_MODULE2 "winampGetInModule2"

#ifdef __cplusplus
}
#endif

#endif
