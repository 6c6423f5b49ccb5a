#ifndef MATHPAPER_HIGHGENERATOR_H_
#define MATHPAPER_HIGHGENERATOR_H_

#include <string>

#include "QuestionGenerator.h"

// Questions of the high-school (高中) level.
class HighGenerator : public QuestionGenerator {
 public:
  HighGenerator() = default;
  ~HighGenerator() override = default;

  std::string generateQuestion() override;
};

#endif  // MATHPAPER_HIGHGENERATOR_H_
