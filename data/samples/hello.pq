; hello.pq: the sample the run command plays.
;
; It holds comments only, so it runs to its end at once: the engine's
; compiler is not built into the engine yet, and until it is, the engine
; refuses every statement with "Unknown instruction".
