#pragma once
// The program's one text-to-speech wrapper: created at start-up before the application object,
// with its voice from Option "TTSAnnotation", and deleted at shutdown after it.

class TtsSpeaker;

// Null before CreateGlobalSpeaker and after DeleteGlobalSpeaker.
TtsSpeaker* GlobalSpeaker();
void CreateGlobalSpeaker();
void DeleteGlobalSpeaker();
// Option "Greeting" (at most 15 characters) when it is set, else "Hello Welcome to Tarvoma";
// only while "PlayGreetingSound" is not 0.
void SpeakGreeting();
