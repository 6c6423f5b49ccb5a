#ifndef MATHPAPER_APPLICATION_H_
#define MATHPAPER_APPLICATION_H_

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "PaperManager.h"
#include "QuestionGenerator.h"
#include "User.h"

// Cuts `text` at every `delimiter` byte (accounts::splitFields). An empty piece between two
// delimiters, or before the first, is a token; the piece after the last delimiter is one only
// when it is not empty.
std::vector<std::string> split(const std::string& text, char delimiter);
std::vector<std::string> split(const std::string& text);

// True when `str` is not empty and holds only '-' and the digits '0' to '9', in any order.
bool isInteger(const std::string& str);

// A new generator of the questions of `grade`; none for a level without questions (Unknown).
std::unique_ptr<QuestionGenerator> generatorFor(Grade grade);

// One run of the console dialogue: the login menu, and the command menu of the teacher who
// logged in, until the user leaves or the input ends.
class Application {
 public:
  // Talks on the process's standard streams.
  Application();
  // Talks on the given streams, which must outlive the Application. Paths stay relative to the
  // working directory: users.txt there, the papers in ../paper/.
  Application(std::istream& in, std::ostream& out, std::ostream& err);

  // Runs the dialogue until "0" at the login menu or the end of input. Lets the standard
  // library's exceptions through.
  void run();

 private:
  // False when the user chose to leave or the input ended; true once a teacher is logged in and
  // `myPaperManager` holds the teacher's manager.
  bool loginPhase();
  // The generator of `grade`, or none (after saying so) for an unknown level.
  std::unique_ptr<QuestionGenerator> createGenerator(Grade grade);
  // 0 logged in (`myUser` filled), 1 malformed line or no matching account, -1 users.txt
  // cannot be opened.
  int handlelogin();
  // Prompts for the credentials; the typed line without its line end, empty at end of input.
  std::string getLoginInput();
  // Serves commands until logout, after which `myPaperManager` is empty. Returns false.
  bool mainOperationPhase();
  // Switches to the level labelled `str` unless it is no label or the current level.
  void switchGenerator(const std::string& str);

  // Reads one line into `line`. At end of input writes a line end, so that whatever the shell
  // writes next starts on a fresh line, and returns false.
  bool readLine(std::string& line);
  // Waits for the user to acknowledge a message by pressing Enter.
  void pause();
  // True once a read has failed for lack of input; nothing more can be read then.
  bool inputEnded() const { return myIn.fail(); }

  User myUser;
  std::unique_ptr<PaperManager> myPaperManager;
  std::istream& myIn;
  std::ostream& myOut;
  std::ostream& myErr;
};

#endif  // MATHPAPER_APPLICATION_H_
