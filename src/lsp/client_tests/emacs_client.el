;;; emacs_client.el --- drives scenario-tool lsp through Emacs's eglot, headless.
;; Opens the train document given in SCENARIO_TRAIN (with a misspelt
;; "sengale" planted), waits for eglot's diagnostics, asks for the quick fix
;; of the misspelling and applies it with eglot's own workspace-edit code,
;; then asks eglot's connection for the inlay hints of the whole document;
;; then completes a curve's keyword in the line description beside it.
;; Writes what it saw to RESULT, one fact a line.
(require 'eglot)
(require 'flymake)

(define-derived-mode scenario-mode text-mode "Scenario")
(add-to-list 'eglot-server-programs
             `(scenario-mode ,(getenv "SCENARIO_TOOL") "lsp"))
;; How long a sign from the server (its connection, an answer, diagnostics)
;; is waited for, from emacs_test.sh: generous, so that a loaded machine
;; makes the test slow, never failed.
(defvar sign-seconds (string-to-number (or (getenv "SCENARIO_SIGN_SECONDS") "240")))
(setq eglot-sync-connect sign-seconds)
(setq jsonrpc-default-request-timeout sign-seconds)

(defvar result-lines nil)
(defun note (fmt &rest args) (push (apply #'format fmt args) result-lines))

(defun wait-for (test seconds)
  (let ((until (+ (float-time) seconds)))
    (while (and (not (funcall test)) (< (float-time) until))
      (accept-process-output nil 0.1))
    (funcall test)))

(let ((coding-system-for-read 'windows-1252))
  (find-file (getenv "SCENARIO_TRAIN")))
(scenario-mode)
(apply #'eglot (eglot--guess-contact))
(eglot--maybe-activate-editing-mode)
(note "connected %s" (if (eglot-current-server) "yes" "no"))
(if (wait-for (lambda () (flymake-diagnostics)) sign-seconds)
    (note "diagnostics %d" (length (flymake-diagnostics)))
  (note "diagnostics none in %d s" sign-seconds))

;; The quick fix for the misspelt keyword, applied by eglot.
(goto-char (point-min))
(search-forward "sengale")
(let* ((server (eglot-current-server))
       (beg (line-beginning-position))
       (actions (jsonrpc-request
                 server :textDocument/codeAction
                 (list :textDocument (eglot--TextDocumentIdentifier)
                       :range (list :start (eglot--pos-to-lsp-position beg)
                                    :end (eglot--pos-to-lsp-position beg))
                       :context (list :diagnostics [])))))
  (let ((fix (seq-find (lambda (a) (string-match-p "Replace with 'segnale'"
                                                   (plist-get a :title)))
                       actions)))
    (note "quick fix offered %s" (if fix "yes" "no"))
    (when fix (eglot--apply-workspace-edit (plist-get fix :edit)))
    (goto-char beg)
    (note "line after fix %s" (buffer-substring beg (+ beg 7)))))

;; Inlay hints over the whole document.
(let ((hints (jsonrpc-request
              (eglot-current-server) :textDocument/inlayHint
              (list :textDocument (eglot--TextDocumentIdentifier)
                    :range (list :start (eglot--pos-to-lsp-position (point-min))
                                 :end (eglot--pos-to-lsp-position (point-max)))))))
  (note "inlay hints %d" (length hints))
  (when (> (length hints) 0) (note "first hint%s" (plist-get (aref hints 0) :label))))

;; Completion of a curve's keyword in the line description, accepted the
;; way Emacs accepts a candidate: the whole symbol at point replaced by it,
;; then eglot's exit function.
(defun complete-with (choice)
  (let ((completion-in-region-function
         (lambda (beg end table pred)
           (let* ((offered (all-completions (buffer-substring beg (point)) table pred))
                  (pick (seq-find (lambda (c) (string= c choice)) offered)))
             (note "offered %s" (mapconcat #'substring-no-properties offered " "))
             (when pick
               (completion--replace beg end pick)
               (goto-char (+ beg (length pick)))
               (funcall (plist-get completion-extra-properties :exit-function) pick 'finished))
             t))))
    (completion-at-point)))

(let ((coding-system-for-read 'windows-1252))
  (find-file (getenv "SCENARIO_LINE")))
(scenario-mode)
(eglot--maybe-activate-editing-mode)
(note "line description connected %s" (if (eglot-current-server) "yes" "no"))
(goto-char (point-min))
(re-search-forward "^curva[sd][0-9]")
(let* ((beg (line-beginning-position))
       (tail (buffer-substring (+ beg 7) (line-end-position))))
  ;; In the middle of the keyword, "curva|s3": the keyword becomes the one
  ;; chosen and the values stay.
  (goto-char (+ beg 5))
  (complete-with "curvad4")
  (note "curve replaced %s" (if (equal (buffer-substring beg (line-end-position))
                                       (concat "curvad4" tail))
                                "yes"
                              (buffer-substring beg (line-end-position))))
  ;; Typed on a line of its own: what is typed filters the offers.
  (end-of-line)
  (insert "\ncurvad")
  (complete-with "curvad2")
  (note "typed line %s" (buffer-substring (line-beginning-position) (line-end-position))))

(with-temp-file (getenv "RESULT")
  (insert (mapconcat #'identity (reverse result-lines) "\n") "\n"))
(let ((server (eglot-current-server)))
  (when server (ignore-errors (eglot-shutdown server))))
(kill-emacs 0)
